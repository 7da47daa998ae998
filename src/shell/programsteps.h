#pragma once

#include "product/parser/productsteps.h"

namespace rs {

class AttributeConversion;
class MediaSteps;

// The steps of a product that the attribute conversion and the picture and description features carry out,
// joined for the product parser.
class ProgramSteps final : public ProductSteps
{
public:
    ProgramSteps(AttributeConversion &conversion, MediaSteps &media) : m_conversion(conversion), m_media(media) {}

    ParseOutcome ConvertAttributes(ProductAttempt &attempt, ProductRecord &record) override;
    ParseOutcome DeleteCustomImages(ProductAttempt &attempt, ProductRecord &record, QString &description) override;
    ParseOutcome RemoveChatLinks(ProductAttempt &attempt, ProductRecord &record, QString &description) override;
    ParseOutcome DownloadDescriptionImages(ProductAttempt &attempt, ProductRecord &record,
                                           QString &description) override;
    ParseOutcome EditDescription(ProductAttempt &attempt, ProductRecord &record, QString &description) override;
    ImageStepResult DownloadImages(ProductAttempt &attempt, ProductRecord &record, ImageKind kind) override;

private:
    AttributeConversion &m_conversion;
    MediaSteps &m_media;
};

} // namespace rs
