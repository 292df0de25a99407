// Failure reasons of the layer's own, for which no errno value has words. They
// travel in errno like the system's and DescribeLastError says them; bit 29
// sets them apart, as it marks application-defined codes on Windows.
#pragma once

#define ERROR_NOT_REGULAR_FILE 0x20000001
