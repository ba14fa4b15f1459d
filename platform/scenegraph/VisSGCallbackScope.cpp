/*
 * Holds the single count that all callback scopes share.
 */
#include "VisSGCallbackScope.h"

int VisSGCallbackScope::_Open = 0;
