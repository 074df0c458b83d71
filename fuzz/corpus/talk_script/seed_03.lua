keep = setmetatable({}, {__gc = function() while true do end end})
while true do pcall(error, "x") xpcall(error, function(m) return m end) end
