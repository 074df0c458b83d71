-- Shared functions of the demo scenarios. This file runs before the game adds its own
-- bindings, so it only defines functions; none of them runs here.

-- Registers a character: its name (also a global holding the name), the folder of its
-- setting files and the name shown on its plate.
function regChara(name, folder, displayName)
  g_ADVObject:regChara(name, folder, displayName)
end

-- A line of a character with a face, shown active.
function say(name, face, text)
  g_ADVObject:message(name, text, face)
end
