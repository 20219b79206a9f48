// Includes one header, named by the build, as a source of the numerical core
// would: the core's own headers compile on their own, every other header of
// the project is out of the core's reach.
#include ZELBAR_PROBE_HEADER
