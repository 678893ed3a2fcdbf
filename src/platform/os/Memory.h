#pragma once

#include <cstddef>

// Maps in all pages of a large block that is about to be filled, in one call. A big diary
// is read into a few such blocks at start, and taking the pages one fault at a time costs
// about as much as reading the file. Only a hint: nothing changes where the kernel declines.
void PrefaultBlock(void* data, std::size_t size);

// Asks for huge pages in a large block not yet touched: far fewer page faults when it is
// filled. Only a hint.
void AdviseHugePages(void* data, std::size_t size);

// Gives back the whole pages inside a block whose contents are no longer needed: they read
// as zeros when next touched. Only a hint.
void ReleasePages(void* data, std::size_t size);
