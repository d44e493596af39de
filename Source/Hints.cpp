#include "Hints.h"

#include "EngineGlobals.h"
#include "qelgame/SoundSystem.h"

CHintManager* g_Hints = nullptr;
CHintArrow* g_HintArrow = nullptr;

int CHintManager::AddHintFromFile(const wchar_t* modelFile, const wchar_t* modelName, const wchar_t* triggerFile,
                                  const wchar_t* triggerName, int, const qelmath::Vec3<float>&)
{
    if (!modelFile || !modelName || !triggerFile || !triggerName) return -1;
    ++mCount;
    return ++mLastId;
}

CHintArrow::CHintArrow() { g_HintArrow = this; }

CHintArrow::~CHintArrow()
{
    if (g_HintArrow == this) g_HintArrow = nullptr;
}

void CHintArrow::Show(float x, float y, float z, int direction)
{
    if (g_SoundSystem) g_SoundSystem->Play(L"Otricatelnyi_zvuk", 0.0f, 1);
    mTime = 0.0f;
    mDirection = direction;
    mPoint = {x, y, z};
}

void CHintArrow::Update(float dt)
{
    if (mDirection == 8) return;
    mTime += dt;
    if (mTime > 3.0f) mDirection = 8;
}

void ShowNoMoneyArrow()
{
    if (!g_HintArrow) return;
    if (g_SoundSystem) g_SoundSystem->Play(L"Nedostatochno_deneg", 0.0f, 1);
    g_HintArrow->Show(-460.0f, 100.0f, 400.0f, 3);
}

void ShowWareFullArrow()
{
    if (g_HintArrow) g_HintArrow->Show(370.0f, 120.0f, -354.0f, 7);
}

void ShowOilArrow()
{
    if (g_HintArrow) g_HintArrow->Show(0.0f, 120.0f, 250.0f, 0);
}
