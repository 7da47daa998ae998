/*
 * Gives ProductSteps its behaviour when the features are off: each description step returns
 * success and leaves the record and the description untouched, so the parser goes on with the text
 * as downloaded.
 */
#include "product/parser/productsteps.h"

namespace rs {

ParseOutcome ProductSteps::ConvertAttributes(ProductAttempt &, ProductRecord &)
{
    return ParseOutcome::success();
}

ParseOutcome ProductSteps::DeleteCustomImages(ProductAttempt &, ProductRecord &, QString &)
{
    return ParseOutcome::success();
}

ParseOutcome ProductSteps::RemoveChatLinks(ProductAttempt &, ProductRecord &, QString &)
{
    return ParseOutcome::success();
}

ParseOutcome ProductSteps::DownloadDescriptionImages(ProductAttempt &, ProductRecord &, QString &)
{
    return ParseOutcome::success();
}

ParseOutcome ProductSteps::EditDescription(ProductAttempt &, ProductRecord &, QString &)
{
    return ParseOutcome::success();
}

// A default ImageStepResult holds a success outcome, no new-images text and saved false.
ImageStepResult ProductSteps::DownloadImages(ProductAttempt &, ProductRecord &, ImageKind)
{
    return {};
}

} // namespace rs
