object Form1: TForm1
  object Shape1: TShape
    Left = 1
    Shape = stCircle
  end
end
