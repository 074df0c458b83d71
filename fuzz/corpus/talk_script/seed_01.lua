local g = g_ADVObject
g:drawBG(1)
g:messageNoName("<red>hello</red> world")
g:wait(2)
g:setSelectMessage({"a", "b"})
g:changeBGM(g:getSelectResult())
g:setAutoMode(true, 1, 2, 3)
g:messageNoName("two", 1)
