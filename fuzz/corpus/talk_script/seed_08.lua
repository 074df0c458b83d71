local h = "x" for i = 1, 15 do h = h .. h end
local a, b = h .. h, h .. h
while a == b do end
