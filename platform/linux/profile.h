// What became of the private-profile writes, for the process's last word
// when it ends without its display.
#pragma once

// WritePrivateProfileStringA calls that failed since the process started.
unsigned FailedProfileWrites();
