#pragma once

#include "foundation/text/result.h"

#include <QString>

namespace rs {

class PictureStore;
class ProductWorkerPort;
struct ReservedFile;

// Stage codes of the lines the picture steps write to the worker's own log.
enum PictureLine {
    DescImageLine = 22,
    DescImagesDoneLine = 23,
    PictureGivenUpLine = 24,
    MainImageLine = 25,
    RetryLine = 50,
    RetrySucceededLine = 51,
    SucceededLine = 52,
    FailedLine = 53,
    StillFailedLine = 54,
    DeletingImagesLine = 55,
    DeletedImagesLine = 56,
    EditingLine = 57,
    EditedLine = 58,
    PictureDeletedLine = 60,
    AlreadySavedLine = 61,
    SwitchLine = 62,
};

// A picture name made of the current time, to the millisecond.
QString dateTimeName();

// Downloads a picture into the reserved file of the store, tried again up to `retries` times, with a line for every
// retry and one for the result. A transfer that brought no picture counts as failed; the reserved name then keeps
// its empty file.
Result<void> downloadPicture(ProductWorkerPort &worker, PictureStore &store, const ReservedFile &file,
                             const QString &address, int retries);

} // namespace rs
