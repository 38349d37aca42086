#pragma once

// The steps of the utility library in the start-up (engine/base/Startup.h).

class TStartupRoutine;

// The program store "qm.cfg" with the pictures the program ships; the per-user data folder with its
// settings store and logs ("lantu"); the proxy of the HTTP requests, chosen as for the downloads
// (TCpDl::ProxyOfSettings). The start-up report and the usage tag (stages StartupReport and
// UsageTag) belong to the main window, which adds their steps.
void AddServicesStartupSteps(TStartupRoutine& startup);
