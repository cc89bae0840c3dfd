#pragma once

// Until the message boxes are windows: answers every box the core asks for from the script named
// by LAUNCHER_MSGBOX_SCRIPT (one answer a line: "yes" or "1" is yes, anything else no; afterwards
// every box gets no), printing "msgbox <title> | <content> | <detail> -> <answer>" with the
// message trace. UI thread.

// After the framework's start-up; registers the presenter for the rest of the run.
void StartScriptedBoxes();
void StopScriptedBoxes();
