#include "Levels/BaseLevel.h"

#include "EngineGlobals.h"
#include "Interface/YesNoMenu.h"
#include "LevelObjects/Product.h"
#include "Levels/LevelInfo.h"
#include "Logic.h"
#include "Utils.h"
#include "qelcore/QelString.h"
#include "qelgame/SoundSystem.h"

CBaseLevel::CBaseLevel(const wchar_t* fileName) : mFileName(fileName ? fileName : L"") {}

CBaseLevel::~CBaseLevel()
{
    if (mLevelInfo) mLevelInfo->FreeWaveZombies();
    delete mLevelDoc;
    for (CProduct* p : mProducts) delete p;
    delete mYesNo;
}

bool CBaseLevel::LoadLevel(int)
{
    const std::wstring path = L"Data\\Levels\\" + mFileName;
    delete mLevelDoc;
    mLevelDoc = new TiXmlDocument();
    if (!qelxml::LoadDocument(*mLevelDoc, path)) {
        LOG_ERROR(L"CBaseLevel::LoadLevel failed load %ls!", path.c_str());
        return false;
    }
    TiXmlElement* root = mLevelDoc->RootElement();
    if (!root || !qelcore::EqualNoCase(root->ValueStr(), "Level")) {
        LOG_ERROR(L"CBaseLevel can't find Level tag!");
        return false;
    }
    qelxml::ReadInt(root, "StartMoney", mMoney);
    return true;
}

bool CBaseLevel::Init(int)
{
    if (mLevelInfo) mLevelInfo->CreateWaveZombies();
    if (!LoadLevel(11)) return false;
    SetMoney(mMoney);
    return true;
}

bool CBaseLevel::Load(int) { return true; }

bool CBaseLevel::UnLoad(int) { return true; }

bool CBaseLevel::Restart()
{
    if (g_SoundSystem) g_SoundSystem->Stop(L"Music_Menu", 2.0f);
    for (CProduct* p : mProducts) delete p;
    mProducts.clear();
    mPaused = true;
    mResult = -1;
    LoadLevel(11);
    SetMoney(mMoney);
    return true;
}

void CBaseLevel::Update(float seconds, qelgame::CMouseCursor* cursor)
{
    // The leave question runs while it is open; once it has closed, its answer decides.
    if (mYesNo) mYesNo->Update(seconds, cursor);
    if (mYesNo && mYesNo->mState == 0) {
        const bool leave = mYesNo->mAnswer;
        delete mYesNo;
        mYesNo = nullptr;
        if (leave && g_LogicInstance)
            g_LogicInstance->GoToMap();
        else
            Resume();
    }
}

void CBaseLevel::Render()
{
    if (mYesNo) mYesNo->Render();
}

void CBaseLevel::Leave()
{
    Pause();
    mResult = -2;
}

CProduct* CBaseLevel::CreateProduct(int kind, float x, float y, float z)
{
    if (kind == ePrNone) return nullptr;
    CProduct* p = new CProduct(kind);
    p->mPosition = {x, y, z};
    mProducts.push_back(p);
    return p;
}
