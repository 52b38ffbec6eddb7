// The DMF test reader of the vector-map tests, compiled into this program
// too, so that the batch runs' maps are read by the same independent code.
#include "tests/service/DmfTestReader.cpp"
