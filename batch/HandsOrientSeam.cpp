/*
 * Holds one process-wide hook, empty until assigned through the returned reference.
 */
#include "batch/HandsOrientSeam.h"

THandsOrientFunc& HandsOrientHook() {
    static THandsOrientFunc hook;
    return hook;
}
