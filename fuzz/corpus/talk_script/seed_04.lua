local bad = setmetatable({}, {__index = function() error("x") end})
pcall(g_ADVObject.messageMulti, g_ADVObject, "a;b", "x", bad)
g_ADVObject:setSelectMessage(bad)
