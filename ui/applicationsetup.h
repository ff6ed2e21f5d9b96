#ifndef CORVALE_APPLICATIONSETUP_H
#define CORVALE_APPLICATIONSETUP_H

// Process-wide settings made once the application object exists and before the main dialog is built:
// the names under which settings and the component database are kept, the program's folder as the
// working directory (so relative chromatogram paths on the command line are found there), the C
// library's locale from the environment and the C locale for numbers.
void setUpApplication();

#endif
