// The notification-area icons the program added, shared with the front ends
// that reset them.
#pragma once

// Removes every icon from its front end and forgets it.
void ResetTrayIcons();
