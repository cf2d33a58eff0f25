// The one source of the stand-in library; only its compile line matters.
float floatCaseHalf(float value) {
    return value * 0.5f;
}
