// CPU time of this process's threads of one name, so that work the process hosts but does not
// do itself (a fake camera drawing its frames) can be left out of its CPU figures.
#pragma once

#include <QString>

namespace bench {

// Milliseconds of CPU used so far by the live threads whose name is `name`.
double threadsCpuMs(const QString& name);

}  // namespace bench
