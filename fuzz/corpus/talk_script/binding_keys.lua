print(pcall(function() local p = CADVPoint(0, 0) p.__finalize = function() while true do end end end))
print(pcall(function() return getmetatable(DrawEffect).__call(1) end), pcall(DrawEffect, {}))
g_ADVObject.message(5, "a", "b")
