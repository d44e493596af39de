#pragma once
// Termination requests from outside the game (Ctrl+C, `kill`, the desktop
// session ending) become a close request the main loop polls, so the game
// ends through its normal release path: settings, profiles and logs are
// written as on a quit from the menu.
namespace platform {

// Catches SIGINT, SIGTERM and SIGHUP. A second signal while a request is
// still pending ends the process the default way (a game stuck in its
// release can still be stopped).
void InstallCloseSignalHandlers();
// The signal number of the pending request, -1 for a request the game made
// itself (RequestClose), 0 when none is pending.
int PendingCloseRequest();
void RequestClose(int code = -1);
void ClearCloseRequest();

} // namespace platform
