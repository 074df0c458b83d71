local t = {} for i = 1, 200000 do t[i] = i end
local function f(...) return select(2, ...) end
while true do f(unpack(t)) local n = select("#", unpack(t)) end
