#include "Interface/MarketMenu.h"

#include "EngineGlobals.h"
#include "LevelObjects/Product.h"
#include "Levels/BaseLevel.h"
#include "Utils.h"
#include "qelcore/QelString.h"
#include "qelgame/SoundSystem.h"

void CMarketMenu::LoadFromLevel(TiXmlElement* element)
{
    mOffered.clear();
    if (!element) return;
    for (const auto& [kind, name] : g_ProductNames) {
        if (kind == ePrNone) continue;
        const TiXmlAttribute* a = FindUpper(element, qelcore::WideToUtf8(name).c_str());
        if (a && IntValue(a) != 0) mOffered.push_back(kind);
    }
}

void CMarketMenu::OpenWindow()
{
    if (mOpen || !mLevel || mLevel->IsPaused()) return;
    mLevel->Pause();
    if (g_SoundSystem) g_SoundSystem->Play(L"Otkrytie_okna", 0.0f, 1);
    mOpen = true;
}
