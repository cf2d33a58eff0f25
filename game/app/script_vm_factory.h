// The script machine the program makes, installed as GameAppFactory::scriptVM.
#pragma once

class TatVM;

// A new machine on heap 0; null when the heap is exhausted (or there is no heap table).
TatVM* createTatVM();
