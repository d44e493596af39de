#pragma once
// Named emitter descriptions shared by particle systems ("Data\Particles\Emiters.xml").
#include <map>
#include <string>

namespace qelgame {

class CParticleStateManager {
public:
    // 0 = failure.
    int Load(const wchar_t* file);
    bool Has(const std::wstring& name) const { return mFiles.count(name) > 0; }
    const std::wstring* FileOf(const std::wstring& name) const;
    void Release() { mFiles.clear(); }

private:
    std::map<std::wstring, std::wstring> mFiles; // emitter name -> effect file
};

} // namespace qelgame
