#ifndef CORVALE_CORVALEFORM_H
#define CORVALE_CORVALEFORM_H

// The main dialog's generated form, for the tests and benchmarks that reach its widgets through Corvale::ui. It is
// included here and not in their sources because the test targets run uic over their own sources, and uic would
// look for corvale.ui beside them; the header comes from the ui library's build.
#include "ui_corvale.h"

#endif
