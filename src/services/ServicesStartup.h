#pragma once

// The steps of the utility library in the start-up (engine/base/Startup.h).

class AppContext;
class TStartupRoutine;

// The parts of the services every context needs: the folders and identities (AppPath()) and the log
// registry (GetSimpleLog()). A part already installed (a test's own) is kept. The first services step
// calls it; a context made by hand that uses the services calls it itself.
void InstallServicesParts(AppContext& ctx);

// The program store "qm.cfg" with the pictures the program ships; the per-user data folder with its
// settings store and logs ("lantu"); the proxy of the HTTP requests, chosen as for the downloads
// (TCpDl::ProxyOfSettings). The start-up report and the usage tag (stages StartupReport and
// UsageTag) belong to the main window, which adds their steps.
void AddServicesStartupSteps(TStartupRoutine& startup);
