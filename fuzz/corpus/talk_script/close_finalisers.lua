g_keep = {} local mt = {__gc = function() error("x") end}
for i = 1, 100000 do g_keep[i] = setmetatable({}, mt) end
