// The face every window of the program uses.
#pragma once

// The layout in twips was measured for a face whose full-width characters fit in 11 pixels at
// 96 DPI.
void applyProgramFont();
