// The heap ids of the image layer, set by the program entry once the heap table exists: the
// heap of image blocks and conversion work, and the heap of decoded file data.
#pragma once

// Both the device heap (1) in the program; written only before other threads start.
inline int imageHeapId = 1;
inline int defaultHeapId = 1;
