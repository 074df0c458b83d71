print(pcall(function() return DrawEffect.__init end), pcall(function() local e = DrawEffect() return e.__init end))
print(pcall(function() DrawEffect.move = 5 end), pcall(function() local e = DrawEffect(4) e.__finalize = 1 end))
local e = DrawEffect(8) e:move(0, 10, 5, 0, 0)
DrawEffect.__init(e, 1024)
