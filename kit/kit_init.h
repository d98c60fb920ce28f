// One-time process set-up of the libraries the kit stands on (libcurl and
// libxml2). Every kit object calls it before its first use of either.
#pragma once

namespace soapkit {

// Initialises libcurl and libxml2 once per process; later calls do nothing.
// Returns false when libcurl could not be initialised.
bool InitLibrariesOnce();

}  // namespace soapkit
