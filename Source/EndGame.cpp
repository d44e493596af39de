/*
 * Plays the closing sequence as a two-state machine: first the clip, then the scrolling lines with
 * the picture. Init loads everything and must come before Update, which starts the clip on its
 * first call and later drives all motion from the single value mScroll. Render draws whichever
 * state is current, and Release frees what Init made. Pieces that failed to load stay null and are
 * skipped, so the sequence can still reach mDone.
 */
#include "EndGame.h"

#include "EngineGlobals.h"
#include "Logic.h"
#include "Utils.h"
#include "qelcore/InputSystem.h"
#include "qelcore/QelString.h"
#include "qelgame/GUI.h"
#include "qelgame/Models.h"
#include "qelgame/SoundSystem.h"
#include "qelgame/TextManager.h"
#include "qelgame/VideoObject3D.h"

#include <algorithm>

bool g_EndGameStarted = false;

namespace {

const wchar_t* const kMusic = L"dhw_R02";
// With 200 units between lines this moves the text 0.4 x 200 = 80 interface units a second.
constexpr float kScrollSpeed = 0.4f;   // scroll units per second
constexpr float kLineSpacing = 200.0f; // interface units
constexpr float kFirstLine = -384.0f;
constexpr float kPictureAt = 11.7f;    // scroll value at which the picture starts to show
constexpr float kClicksAfter = 1.0f;   // scroll value after which a click ends the screen

// Every line is one label of this element: placed by "text_T" of the final
// screen's pick file, in the configured title font, word-wrapped, centred.
const char* const kLineTemplate =
    "<Label Name=\"LName\" LoadName=\"text\">"
    "<BaseProperty Default_FileName_Trigger=\"dhw_final_screen_01.QELT\" Default_FileName_Model=\"text_T\">"
    "<TriggerMouse3D/><Transform/>"
    "</BaseProperty>"
    "<Font Name=\"Font_title\" MaxChar=\"1024\" Dynamic=\"1\"/>"
    "<Text fPerenos=\"1\" HOrientation=\"CENTER\" VOrientation=\"TOP\"/>"
    "</Label>";

} // namespace

CEndGame::~CEndGame() { Release(); }

float CEndGame::LinePosition(int line, float scroll)
{
    return kFirstLine - (static_cast<float>(line) - scroll) * kLineSpacing;
}

// The pointers are overwritten without being freed, so call Release before a second Init.
void CEndGame::Init()
{
    mThanksModel = LoadModel(L"dhw_final_screen_01.QELM", L"thank_you_very_much", 11);

    mVideo = new qelgame::CVideoObject3D(g_GameCore);
    if (mVideo->CreateClip(1024, 568, L"endgame_movie", L"DataLoc\\Video\\dhw_R02.ogv", 0) < 0) {
        delete mVideo;
        mVideo = nullptr;
        LOG_ERROR(L"endgame create clip failed!");
        // Without the clip the screen goes on with the closing lines.
    }

    if (mThanksModel) mThanksModel->SetAlpha(0.0f);

    TiXmlDocument doc;
    TiXmlElement* element = nullptr;
    if (qelxml::ParseDocument(doc, kLineTemplate)) element = FirstChildElementUpper(&doc, "Label");
    for (int i = 0; i < kEndGameLineCount; ++i) {
        qelgame::CGUILabel* label = new qelgame::CGUILabel(g_GameCore, nullptr);
        // If the template could not be parsed, element is null and each label is dropped here,
        // leaving its slot null.
        if (!element || label->Load(element, 3) < 0) {
            LOG_ERROR(L"endgame label load failed");
            delete label;
            continue;
        }
        label->SetPositionZ3D(LinePosition(i, 0.0f));
        // The number is padded to two digits and starts at one: i = 0 gives "t_rolik_2_01", i = 10
        // gives "t_rolik_2_11".
        const std::wstring key = qelcore::FormatW(L"t_rolik_2_%.2d", i + 1);
        label->SetText(g_TextManager ? g_TextManager->GetText(L"k_end", key.c_str()) : L"");
        mLabels[i] = label;
    }

    g_EndGameStarted = false;
    mState = 0;
}

void CEndGame::Update(float seconds, qelgame::CMouseCursor* cursor)
{
    if (mState == 0) {
        if (!mVideo) {
            mState = 1;
            mScroll = 0.0f;
            return;
        }
        // Started here rather than in Init, so that clip and music begin together on the first
        // update.
        if (!g_EndGameStarted) {
            g_EndGameStarted = true;
            mVideo->Play(0);
            if (g_SoundSystem) g_SoundSystem->Play(kMusic, 0.5f, 1);
        }
        mVideo->Update(seconds, cursor);
        if (mVideo->IsStopped()) {
            mState = 1;
            mScroll = 0.0f;
        }
        return;
    }

    mScroll += seconds * kScrollSpeed;
    for (int i = 0; i < kEndGameLineCount; ++i)
        if (mLabels[i]) mLabels[i]->SetPositionZ3D(LinePosition(i, mScroll));
    if (mThanksModel) {
        // c is how far the scroll has passed 11.7, which takes 29.25 seconds. The picture is
        // opaque from c = 0.2 on, while its scale grows from 0.5 at c = 0 through 0.75 at c = 1
        // towards 1.
        const float c = std::max(mScroll - kPictureAt, 0.0f);
        mThanksModel->SetAlpha(std::min(5.0f * c, 1.0f));
        mThanksModel->SetScale(1.0f - 0.5f / (c + 1.0f));
    }
    // Clicks count from 2.5 seconds into the lines; during the clip they are not read at all.
    if (mScroll > kClicksAfter && g_InputSystem && g_InputSystem->IsButton(0, qelcore::eKeyPressed)) {
        if (g_SoundSystem) g_SoundSystem->Stop(kMusic, 0.5f);
        mDone = true;
    }
}

void CEndGame::Render()
{
    if (g_Dimmer) {
        g_Dimmer->SetAlpha(1.0f);
        g_Dimmer->Render();
    }
    if (mState == 0) {
        if (mVideo) mVideo->Render();
        return;
    }
    if (mThanksModel) mThanksModel->Render();
    for (qelgame::CGUILabel* label : mLabels)
        if (label) label->Render();
}

// Each pointer is cleared after deletion, so the destructor may run Release again without harm.
void CEndGame::Release()
{
    for (qelgame::CGUILabel*& label : mLabels) {
        delete label;
        label = nullptr;
    }
    delete mVideo;
    mVideo = nullptr;
    delete mThanksModel;
    mThanksModel = nullptr;
}
