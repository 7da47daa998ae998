/*
 * Reports a temporary folder that could not be created as a non-fatal test failure.
 */
#include "support/tempdir.h"

#include <gtest/gtest.h>

namespace rs::test {

TempDir::TempDir()
{
    if (!m_dir.isValid())
        ADD_FAILURE() << "cannot create a temporary folder: " << m_dir.errorString().toStdString();
}

} // namespace rs::test
