-- The characters every scenario may use.
regChara("hero", "talk/chara/hero", "Hero")
regChara("guide", "talk/chara/guide", "Guide")
