/*
 * Defines both shared values with their state before any choice.
 */
#include "AssistantState.h"

#include "WizardSequence.h"

int gConnectionType = ConnectionUSB;
int gKOCInitStatus = -1;
