// The editor's message boxes behind the reports of the code below the user
// interface (editor/model/messagereport.h) and the PLC type library's
// start-up error, installed by the editor at start-up before its context
// opens the fonts and the PLC type file.
#pragma once

class CPLCTypeLIB;

namespace hmi {

// Message codes go to CErrorBox::Show; texts become a warning box ("Error")
// or, for kind 16, an error box ("Fatal Error"); the PLC type library's
// errors an error box with their own title. A text is reported from within
// a paint (the drawing code's "An invalid Object !"), so its box waits until
// the event being handled has ended, and while it waits or shows the same
// text raises no second box.
void InstallEditorMessageBoxes(CPLCTypeLIB& plcTypes);

}  // namespace hmi
