#pragma once
// What the player sees after the last level: the final clip with its music,
// then eleven closing lines that scroll up the screen, and at last a
// thank-you picture that fades and grows in. A click then ends it (mDone);
// the campaign controller goes back to the main menu.
//
// When the clip cannot be made the screen goes straight to the closing lines,
// so it still ends with a click.
namespace qelgame { class CMouseCursor; class CStaticObject3D; class CVideoObject3D; class CGUILabel; }

constexpr int kEndGameLineCount = 11;

// True once the clip and its music have been started; Init clears it.
extern bool g_EndGameStarted;

class CEndGame {
public:
    CEndGame() = default;
    ~CEndGame();
    CEndGame(const CEndGame&) = delete;
    CEndGame& operator=(const CEndGame&) = delete;

    void Init();
    void Update(float seconds, qelgame::CMouseCursor* cursor);
    void Render();
    // Deletes the lines, the clip and the picture (the music is left alone).
    void Release();

    // The placement of line i at a scroll value: -384 - (i - scroll) x 200.
    static float LinePosition(int line, float scroll);

    qelgame::CVideoObject3D* mVideo = nullptr;
    qelgame::CStaticObject3D* mThanksModel = nullptr;
    float mScroll = 0.0f;
    bool mDone = false;
    int mState = 0; // 0 clip, 1 closing lines
    qelgame::CGUILabel* mLabels[kEndGameLineCount] = {};
};
