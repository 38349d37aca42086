#pragma once

// The steps of the utility library in the start-up (engine/base/Startup.h).

class TStartupRoutine;

// The program store "qm.cfg" with the pictures the program ships; the per-user data folder with its
// settings store and logs ("lantu"); the proxy of the HTTP requests, chosen as for the downloads
// (TCpDl::ProxyOfSettings). The start-up report and the usage tag have their stages for the
// online services; with no server address configured they send nothing.
void AddServicesStartupSteps(TStartupRoutine& startup);
