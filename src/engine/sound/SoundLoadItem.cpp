// The sound kind of a load-list item: the list sits below the sound library, so the
// sound library supplies how a sound is polled and released.
#include "engine/resources/AsyncLoadResourceList.h"
#include "engine/sound/ISound.h"

#include <utility>

namespace Velmora {
namespace Resource {

AsyncLoadResourceList::Item AsyncLoadResourceList::Item::InitSound(SoundPlayer::ISound* sound,
                                                                   Callback loaded, Callback released) {
    Item item;
    item.m_kind = KindSound;
    if (sound) {
        item.m_soundLoadState = [sound] { return sound->GetLoadState(); };
        item.m_releaseSound = [sound] { sound->Release(); };
    }
    item.m_loaded = std::move(loaded);
    item.m_released = std::move(released);
    return item;
}

}  // namespace Resource
}  // namespace Velmora
