// The script machine as the application hosts it.
#pragma once

class TatVM {
public:
    virtual ~TatVM() = default;
};
