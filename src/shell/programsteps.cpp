/*
 * Implements the product parser's ProductSteps interface by forwarding each step, with its
 * arguments and result unchanged. Attribute conversion goes to the AttributeConversion; the
 * picture, chat-link and description steps go to MediaSteps. Only references are held, so both
 * objects must outlive every call made through this adapter.
 */
#include "shell/programsteps.h"

#include "mapping/attributeconversion.h"
#include "media/mediasteps.h"

namespace rs {

ParseOutcome ProgramSteps::ConvertAttributes(ProductAttempt &attempt, ProductRecord &record)
{
    // This is the only step routed to the conversion; every other step goes to m_media.
    return m_conversion.ConvertAttributes(attempt, record);
}

ParseOutcome ProgramSteps::DeleteCustomImages(ProductAttempt &attempt, ProductRecord &record, QString &description)
{
    return m_media.DeleteCustomImages(attempt, record, description);
}

ParseOutcome ProgramSteps::RemoveChatLinks(ProductAttempt &attempt, ProductRecord &record, QString &description)
{
    return m_media.RemoveChatLinks(attempt, record, description);
}

ParseOutcome ProgramSteps::DownloadDescriptionImages(ProductAttempt &attempt, ProductRecord &record,
                                                     QString &description)
{
    return m_media.DownloadDescriptionImages(attempt, record, description);
}

ParseOutcome ProgramSteps::EditDescription(ProductAttempt &attempt, ProductRecord &record, QString &description)
{
    return m_media.EditDescription(attempt, record, description);
}

ImageStepResult ProgramSteps::DownloadImages(ProductAttempt &attempt, ProductRecord &record, ImageKind kind)
{
    return m_media.DownloadImages(attempt, record, kind);
}

} // namespace rs
