// Numbered system messages (10000 to 10200) and the system-message window 5
// that shows them.
#pragma once

#include "emulator/kernel/kernelservices.h"
#include "emulator/objects/objectrecord.h"
#include "platform/base/types.h"

// RaiseSystemMessage's routine: posts, or for the fatal codes draws at once.
void RaiseSystemMessageToWindow(INT code, INT param);
// The handler of type 34: `event` is an object event or a message code.
INT SystemMessageWindow(INT window, INT index, ObjectRecord* object, INT event, LPARAM data);
// The default definition of window 5, entered into the definition table.
const BYTE* CreateSystemMessageWindow();
// Makes and opens window 5 before the image's windows are read.
void OpenSystemMessageWindow();
// The image's own window 5: its records hold the project's message texts.
void AttachSystemMessageWindow(const BYTE* objects);
// Project text entry n (0 link 10000, 1 link 10001, 2 fatal head): a resource item, or 0.
INT SystemMessageTextIndex(INT n);
// Routes RaiseSystemMessage here and lets the image parser open and attach window 5.
void InstallSystemMessages();
// TRUE while the system-message object shows a link message (state 1),
// which a good reply hides again.
BOOL IsLinkMessageShowing();
