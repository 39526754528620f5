#include "video/compose_frame.hpp"
#include "video/frame_composer.hpp"

namespace velmora {

// Apart from the rest of the composer, so that code bringing its own composition function links
// without the compositor.
NativeFrameComposer::NativeFrameComposer(int presentationFilter)
    : NativeFrameComposer(presentationFilter, compose_native_frame_into) {}

} // namespace velmora
