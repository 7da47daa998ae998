#pragma once

namespace rs {

// The two kinds of product picture with settings of their own: the main pictures and the colour pictures of the
// sale attributes.
enum class PictureKind { Main, Sale };

} // namespace rs
