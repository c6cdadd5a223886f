#pragma once

// The process-wide values of the setup assistant, read by the wizard and its screens (main thread).

// The connection type the user chose (ConnectionKind in WizardSequence.h); USB until chosen.
extern int gConnectionType;
// The chosen device's product research server setting as last read: -1 unread or unreadable,
// 0 off, 1 on.
extern int gKOCInitStatus;
