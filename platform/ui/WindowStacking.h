#pragma once

class QWidget;

// Shows a top-level window and brings it to the front with the windows open over it (sheets,
// alerts, progress sheets) still above it: without a window manager a raised window covers every
// other, its own sheets included. The modal one among them keeps the input.
void bringToFrontWithSheets(QWidget *window);
