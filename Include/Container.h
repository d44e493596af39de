#pragma once
// A form whose children each carry a render mode and a depth-test setting
// read from the form file, so one form can mix normal, overlay and cut-out
// drawing and can be drawn in parts.
#include "qelgame/GUI.h"

#include <vector>

class CContainer : public qelgame::CGUIForm {
public:
    struct SRecord {
        unsigned char SetZ = 0;    // 1 when the child's element had a Z attribute
        unsigned char ZEnable = 0; // the depth test to switch to
        int Mode = 1;              // 0 none, 1 normal, 2 overlay, 3 cut-out
    };

    CContainer(qelgame::CGameCore* core, qelgame::CGUIBaseObject* parent);

    long Render() override;
    ~CContainer() override = default;
    int LoadObjectTag(TiXmlElement* childElement, qelgame::CGUIBaseObject* child) override;
    // The state-0 model of a background child, else null.
    virtual qelgame::CStaticObject3D* GetChildModel(const wchar_t* name);
    // Draws children first .. last-1; last < 0 means to the end.
    virtual long RenderRange(int first, int last);

    const std::vector<SRecord>& Records() const { return mRecords; }

private:
    void RenderChild(int index);

    std::vector<SRecord> mRecords;
};
