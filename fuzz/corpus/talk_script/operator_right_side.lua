local p = CADVPoint(0, 0)
print(pcall(function() return 1 - g_ADVObject end), pcall(function() return "x" .. p end))
print(pcall(function() return 1 < p end), pcall(function() return 2 ^ CADVRect(0, 0, 1, 1) end))
local x = 5 % g_ADVObject
