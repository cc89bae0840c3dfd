#pragma once

// The DPI that monitors report: the display's Xft.dpi when top-level windows go to the display,
// else the headless value; 96 when neither says.

int MonitorDpi();
