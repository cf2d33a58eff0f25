// One entry of the application's notice queue (at most 32 wait at once).
#pragma once

struct NoticeRecord {
    virtual ~NoticeRecord() = default;
};
