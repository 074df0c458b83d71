-- Scenario 7: the ending, with the message window alone.
local g = g_ADVObject
local q = g_QuillmoorADVObject
g:changeBGM(11)
q:setEndingMode(30)
g:drawBG(0)
g:messageNoName("こうして、旅は終わった。")
g:drawBG(1)
g:messageNoName("……そして、新しい朝が来る。")
g:drawBG(2)
g:messageNoName("おしまい。")
q:setDefaultMode(0)
