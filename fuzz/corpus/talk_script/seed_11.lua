local t = setmetatable({}, {__call = function(self) return 1 + self() end})
print(pcall(t))
while true do pcall(function() local k = {} for i = 1, 1e9 do k[i] = {i} end end) end
