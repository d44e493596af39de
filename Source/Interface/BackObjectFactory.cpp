/*
 * Maps the type word of a scene's animation to the functions that create its object, list its
 * model names and start it after loading. Lookups go through one table built on first use: FindRow
 * compares the words, FindBackObjectType hands a row out for reading, and SetBackObjectCreator
 * changes a row's functions in place. No object is created here; the caller runs the functions
 * itself, guided by the row's kind and flags.
 */
#include "Interface/BackObjectFactory.h"

#include "Objects/AnimObject3D.h"
#include "Objects/AnimTexture3D.h"
#include "Objects/Blesk.h"
#include "Objects/Derevo.h"
#include "Objects/Fire.h"
#include "Objects/FirePart.h"
#include "Objects/Lampa.h"
#include "Objects/LuchiPil.h"
#include "Objects/MaxAnim.h"
#include "Objects/MolniiElektr.h"
#include "Objects/Oblaka.h"
#include "Objects/ROAnimLoop.h"
#include "Objects/ROBliki.h"
#include "Objects/ROListopad.h"
#include "Objects/ROModelAnimatoinList.h"
#include "Objects/ROLuchi.h"
#include "Objects/ROMolnia.h"
#include "Objects/ROMoveSpline.h"
#include "Objects/ROMoveTexture.h"
#include "Objects/ROOtragenie.h"
#include "Objects/ROPlavaet.h"
#include "Objects/RORain.h"
#include "Objects/ROSimpleDerevo.h"
#include "Objects/Struya.h"
#include "qelgame/ParticleSystem.h"
#include "sparvex/ParticleEffect.h"

#include <cwctype>

namespace {

using K = EBackObjectKind;

// A keyframe animation of the scene plays looped from the moment it loads.
void PlayLooped(qelgame::CBaseGeometryObject& object) { static_cast<CMaxAnim&>(object).PlayLoop(); }

// A row gives word, kind, flags, error format, creator, name function and start function, in that
// order. MAX_ANIM therefore passes nullptr for the names to reach the last place, and ROTATE stops
// early because its kind makes no object. The functions of one row must agree on the class, since
// HandBackModelNames and PlayLooped cast the object without a check. As a local static the table
// is ready for the first caller, even during the set-up of other globals.
std::vector<SBackObjectType>& Table()
{
    // Decorations come with their own classes; until a row's creator is
    // filled in, the scene draws that entry's model as a static model.
    static std::vector<SBackObjectType> table = {
        {L"FIRE", K::Object, 0, L"Load object fire name = %ls", &CreateBackObject<CFire>},
        {L"DEREVO", K::Object, eBackKeepStatic | eBackHandsBackNames, L"Load object derevo name = %ls",
         &CreateBackObject<CDerevo>, &HandBackModelNames<CDerevo>},
        {L"MOLNII_ELEKTR", K::Object, eBackKeepStatic | eBackHandsBackNames, L"Load object molnii elektr name = %ls",
         &CreateBackObject<CMolniiElektr>, &HandBackModelNames<CMolniiElektr>},
        {L"LUCHIPIL", K::Object, 0, L"Load object luchi pil name = %ls", &CreateBackObject<CLuchiPil>},
        {L"PARTICLE", K::Object, 0, L"Load object particle name = %ls", &CreateBackObject<qelgame::CParticleSystem>},
        {L"PARTICLE_EFFECT", K::ParticleEffect, eBackSet2D, L"Load object video name = %ls",
         &CreateBackObject<Sparvex::CParticleEffect>},
        {L"STRUYA", K::Object, 0, L"Load object struya name = %ls", &CreateBackObject<CStruya>},
        {L"MOVE_TEXTURE", K::Object, 0, L"Load object move texture name = %ls", &CreateBackObject<CROMoveTexture>},
        {L"OBLAKA", K::Object, 0, L"Load object oblako name = %ls", &CreateBackObject<COblaka>},
        {L"ANIMATION3D", K::Object, 0, L"Load object anim 3d name = %ls", &CreateBackObject<CAnimObject3D>},
        {L"ANIMTEXTURE3D", K::Object, eBackSet2D, L"Load object anim texture 3d name = %ls",
         &CreateBackObject<CAnimTexture3D>},
        {L"LAMPA", K::Object, eBackSet2D, L"Load object lampa name = %ls", &CreateBackObject<CLampa>},
        {L"BLESK", K::Object, 0, L"Load object blesk name = %ls", &CreateBackObject<CBlesk>},
        {L"ROTATE", K::Rotate, 0, L""},
        {L"KACHANIE", K::Object, 0, L"Load object kachanie name = %ls", &CreateBackObject<CROSimpleDerevo>},
        {L"MOVE_SPLINE", K::Object, eBackHandsBackNames, L"Load object move spline name = %ls",
         &CreateBackObject<CROMoveSpline>, &HandBackModelNames<CROMoveSpline>},
        {L"ANIM_TEXTURE_LOOP", K::Object, 0, L"Load object ROAnimTextureLoop name = %ls",
         &CreateBackObject<CROAnimTextureLoop>},
        {L"ROBLIKI", K::Object, 0, L"Load object ROBliki name = %ls", &CreateBackObject<CROBliki>},
        {L"MODEL_ANIMATOIN_LIST", K::Object, 0, L"Load object ROModelAnimatoinList name = %ls",
         &CreateBackObject<CROModelAnimatoinList>},
        {L"LUCHI", K::Object, 0, L"Load object ROLuchi name = %ls", &CreateBackObject<CROLuchi>},
        {L"ANIM_MODEL_LOOP", K::Object, eBackHandsBackNames, L"Load object ROAnimModelLoop name = %ls",
         &CreateBackObject<CROAnimModelLoop>, &HandBackModelNames<CROAnimModelLoop>},
        {L"MOLNIA", K::Object, eBackHandsBackNames, L"Load object ROMolnia name = %ls", &CreateBackObject<CROMolnia>,
         &HandBackModelNames<CROMolnia>},
        {L"RAIN", K::Object, 0, L"Load object RORain name = %ls", &CreateBackObject<CRORain>},
        {L"OTRAGENIE", K::Object, 0, L"Load object ROOtragenie name = %ls", &CreateBackObject<CROOtragenie>},
        {L"FIRE_PART", K::Object, 0, L"Load object FirePart name = %ls", &CreateBackObject<CFirePart>},
        {L"PLAVAET", K::Object, 0, L"Load object ROPlavaet name = %ls", &CreateBackObject<CROPlavaet>},
        {L"MAX_ANIM", K::Object, 0, L"Load object MaxAnim name = %ls", &CreateBackObject<CMaxAnim>, nullptr,
         &PlayLooped},
        {L"LISTOPAD", K::Object, 0, L"Load object ROListopad name = %ls", &CreateBackObject<CROListopad>},
    };
    return table;
}

// Matches whole words only, in either case. For "FIRE" against "fire_part" the loop ends after
// four letters, and the length test then fails because the second word goes on. An empty word
// matches no row.
bool SameWord(const wchar_t* a, const std::wstring& b)
{
    std::size_t i = 0;
    for (; a[i] && i < b.size(); ++i)
        if (std::towupper(static_cast<wint_t>(a[i])) != std::towupper(static_cast<wint_t>(b[i]))) return false;
    return a[i] == L'\0' && i == b.size();
}

SBackObjectType* FindRow(const std::wstring& word)
{
    // Taken by reference, since the address returned must be that of the row in the table and not
    // of a loop copy.
    for (SBackObjectType& row : Table())
        if (SameWord(row.word, word)) return &row;
    return nullptr;
}

} // namespace

const std::vector<SBackObjectType>& BackObjectTypes() { return Table(); }

// Points into the live table, so a later SetBackObjectCreator shows through the pointer. It stays
// valid because rows are neither added nor removed after the table is built.
const SBackObjectType* FindBackObjectType(const std::wstring& word) { return FindRow(word); }

// Replaces all three functions, and an argument left out clears its function: giving MAX_ANIM only
// a creator ends its looped start. Kind, flags and error text stay, so a row with
// eBackHandsBackNames needs a name function for the new class. Copy the old values before the call
// if they are to be restored, because the row is overwritten in place.
bool SetBackObjectCreator(const std::wstring& word, BackObjectCreateFn create, BackObjectNamesFn modelNames,
                          BackObjectStartFn afterLoad)
{
    SBackObjectType* row = FindRow(word);
    if (!row) return false;
    row->create = create;
    row->modelNames = modelNames;
    row->afterLoad = afterLoad;
    return true;
}
